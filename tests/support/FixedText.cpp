#include "support/FixedText.h"

// Position is 1-based: Put(3, "AB") on an empty text gives end 4 and pads it to "  AB".
FixedText& FixedText::Put(std::size_t position, std::string_view value)
{
    const std::size_t end = position - 1 + value.size();
    if (text_.size() < end) {
        text_.resize(end, ' ');
    }
    text_.replace(position - 1, value.size(), value);
    return *this;
}
