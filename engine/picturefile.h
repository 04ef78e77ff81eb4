#pragma once

#include <QImage>
#include <QString>

// No label picture comes near this size: a larger file is not read, and is no picture.
inline constexpr qint64 maxPictureBytes = qint64(256) << 20;

// What loading the label picture came to.
struct PictureFile {
    enum class Result {
        Missing, // no name, or nothing under it: no picture, and nothing to report
        Loaded, // image holds the picture
        Failed, // a file is there but gives no picture; error says why
    };
    Result result = Result::Missing;
    QImage image;
    QString error;
};

// Loads the label picture from fileName, its kind chosen by the extension alone (in any case),
// never by the bytes: a file whose extension names no picture kind is refused, so is one whose
// content is not of the kind its extension names. Refused too, with their messages: a path that
// is no regular file ("Cannot open file <path>", also for a file that cannot be opened), a file
// larger than maxPictureBytes (not read at all), and a file that does not decode. The file is
// read through readRegularFile, so a FIFO or a device, even one put in place of the file after
// the first look, never blocks.
PictureFile loadPictureFile(const QString& fileName);
