#pragma once

class QAbstractSocket;

// Half-close: shuts down the sending side of the socket's connection, so that the peer reads
// everything sent before it and then the end of the stream, while this side can still read.
void ShutdownSending(QAbstractSocket& socket);
