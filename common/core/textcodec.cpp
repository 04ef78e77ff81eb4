/*
 * Turns bytes into text in one of two ways: as UTF-8 when the whole input decodes without a single
 * error, or else byte by byte as Windows-1252 through the header's table. decodeText first cuts
 * off one leading byte-order mark, so the fallback never sees it either.
 */
#include "textcodec.h"

#include <QStringDecoder>

QString decodeWindows1252(QByteArrayView bytes)
{
    // One UTF-16 unit per byte is enough because every Windows-1252 character lies in the Basic
    // Multilingual Plane. The loop writes every unit of the uninitialised buffer.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (char c : bytes)
        *out++ = windows1252Char(static_cast<unsigned char>(c));
    return text;
}

QString decodeUtf8OrWindows1252(QByteArrayView bytes)
{
    // Decoded in one stateless call, so hasError reports on the whole input and not on a partial
    // sequence left pending.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}

QString decodeText(QByteArrayView bytes)
{
    if (bytes.startsWith(utf8ByteOrderMark))
        bytes = bytes.sliced(utf8ByteOrderMark.size());
    // The mark is skipped once only: the decoder must keep a second one as text.
    QStringDecoder utf8(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeWindows1252(bytes);
}
