#include "picturefile.h"

#include "regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {

PictureFile failure(QString error)
{
    return { PictureFile::Result::Failed, QImage(), std::move(error) };
}

} // namespace

PictureFile loadPictureFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QFileInfo info(fileName);
    if (!info.exists())
        return {};
    const QString shown = QDir::toNativeSeparators(fileName);
    const QString cannotOpen = QStringLiteral("Cannot open file %1").arg(shown);
    // A folder is no picture; a FIFO or a device would block or never end.
    if (!info.isFile())
        return failure(cannotOpen);
    const QString tooLarge
        = QStringLiteral("The picture %1 could not be loaded: it is larger than %2 MiB.")
              .arg(shown)
              .arg(maxPictureBytes >> 20);
    // Asked before reading: reading up to the limit would cost a quarter of a gigabyte for nothing.
    if (info.size() > maxPictureBytes)
        return failure(tooLarge);
    const QString suffix = info.suffix().toLower();
    const QByteArray format = suffix.toLatin1();
    if (suffix.isEmpty() || !QImageReader::supportedImageFormats().contains(format))
        return failure(QStringLiteral("Unknown picture file extension (.%1)").arg(suffix));

    QByteArray bytes;
    switch (readRegularFile(fileName, bytes, maxPictureBytes)) {
    case FileRead::Missing: // gone since the first look: as if it had never been there
        return {};
    case FileRead::NotOpened:
    case FileRead::ReadFailed:
        return failure(cannotOpen);
    case FileRead::TooLarge: // grew since the first look
        return failure(tooLarge);
    case FileRead::Done:
        break;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        return failure(QStringLiteral("The picture %1 could not be loaded: %2.")
                           .arg(shown, reader.errorString()));
    return { PictureFile::Result::Loaded, std::move(image), QString() };
}
