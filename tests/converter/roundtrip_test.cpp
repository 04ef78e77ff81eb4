#include "converterfixture.h"
#include "datainfo.h"
#include "filedialogs.h"
#include "formmain.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class ChosenFiles : public FileDialogs {
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return open;
    }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        return save;
    }
    QString open, save;
};

// The records of a memo's text as the labelling program takes them: runs of lines that are not
// empty.
std::vector<QStringList> recordsOf(const QString& text)
{
    std::vector<QStringList> records;
    bool inRecord = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.isEmpty()) {
            inRecord = false;
            continue;
        }
        if (!inRecord)
            records.emplace_back();
        inRecord = true;
        records.back() << line;
    }
    return records;
}

class RoundTrip : public ConverterTest { };

TEST_F(RoundTrip, SavedFileGivesTheRecordsProcessShowed)
{
    // Windows-1252 bytes, a quoted field over two lines, a doubled quotation mark, blanks, a
    // record whose fields are all empty and one with an empty line inside a field.
    const QByteArray csv = "Title,Name,Street,Town\r\n"
                           "Mr,Jos\xE9 M\xFCller,\"1 High St\r\nFlat 2\",Leeds\r\n"
                           ",\"Ann \"\"Nan\"\" Lee\",  ,York\r\n"
                           ",,,\r\n"
                           "Dr,Cy,\"A\r\n\r\nB\",Ely\r\n";
    ChosenFiles files;
    files.open = writeFile("club.csv", csv);
    files.save = tempPath("club");
    TFormMain window;
    window.setFileDialogs(&files);
    window.ButtonOpenCsv->click();
    window.ButtonProcess->click();
    window.ButtonSave->click();
    ASSERT_TRUE(prompt.boxes.empty());

    const std::vector<QStringList> shown = recordsOf(window.MemoTxt->toPlainText());
    const std::vector<QStringList> expected {
        { "Mr", QString::fromUtf8("Jos\xC3\xA9 M\xC3\xBCller"), "1 High St", "Flat 2", "Leeds" },
        { "Ann \"Nan\" Lee", "  ", "York" },
        { "Dr", "Cy", "A" },
        { "B", "Ely" },
    };
    EXPECT_EQ(shown, expected);

    TDATAINFO data;
    data.FULLFILENAME = tempPath("club.txt");
    ASSERT_TRUE(data.LOADDATA()) << data.loadError().toStdString();
    ASSERT_EQ(data.recordCount(), qint64(shown.size()));
    for (qint32 n = 0; n < qint32(shown.size()); ++n) {
        QStringList lines;
        ASSERT_TRUE(data.GETLABEL(n, lines));
        EXPECT_EQ(lines, shown[size_t(n)]) << n;
    }
    EXPECT_TRUE(readFileBytes(data.FULLFILENAME).endsWith("Ely\r\n\r\n"));
}

// Separators inside a field stay inside its line: two in a row do not split the record in two.
TEST_F(RoundTrip, SeparatorsInAFieldKeepTheRecordWhole)
{
    const QString field = QString("Flat 2") + QChar(0x2029) + QChar(0x2029) + "Rear" + QChar(0x2028)
        + QChar(0xFDD0) + QChar(0xFDD1) + QChar(0xFEFF);
    ChosenFiles files;
    files.open = writeFile("club.csv", ("Name,Street\r\nAnn," + field + "\r\n").toUtf8());
    files.save = tempPath("club");
    TFormMain window;
    window.setFileDialogs(&files);
    window.ButtonOpenCsv->click();
    window.ButtonProcess->click();
    window.ButtonSave->click();
    ASSERT_TRUE(prompt.boxes.empty());

    TDATAINFO data;
    data.FULLFILENAME = tempPath("club.txt");
    ASSERT_TRUE(data.LOADDATA()) << data.loadError().toStdString();
    ASSERT_EQ(data.recordCount(), 1);
    QStringList lines;
    ASSERT_TRUE(data.GETLABEL(0, lines));
    EXPECT_EQ(lines, (QStringList { "Ann", field }));
}

}
