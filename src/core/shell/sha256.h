#pragma once

#include <QByteArray>
#include <QByteArrayView>

// SHA-256 of bytes as 64 lower-case hex digits.
QByteArray sha256Hex(QByteArrayView bytes);
