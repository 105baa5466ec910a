// The bytes of a file an encoder produced, or why it could not produce them.
#pragma once

#include <QByteArray>
#include <QString>

namespace orv {

struct EncodedFile {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// `bytes`, or `error` when they are empty (an encoder that returns no bytes has refused).
inline EncodedFile encodedOr(QByteArray bytes, const QString& error)
{
    if (bytes.isEmpty()) return {{}, error};
    return {std::move(bytes), {}};
}

} // namespace orv
