#pragma once

// The decimal separator of the user's locale settings, read once. A locale whose separator is
// not a single ASCII character reads numbers with a point.
char DecimalSeparator();
