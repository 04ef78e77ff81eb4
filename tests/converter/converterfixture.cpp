/*
 * Gives each converter test a program folder inside a temporary folder, points FIELDSMITH_HOME at
 * it and installs the recording prompt; TearDown puts both back.
 */
#include "converterfixture.h"

#include <QDir>

int textOffset(const QString& text, LabelTextView::Place place)
{
    qsizetype at = 0;
    for (qsizetype line = 0; line < place.line; ++line)
        at = text.indexOf(u'\n', at) + 1;
    return int(at + place.column);
}

void ConverterTest::SetUp()
{
    ASSERT_TRUE(temp.isValid());
    QDir().mkpath(programFolder());
    // Whether the variable was set is kept apart from its value, so TearDown can unset it instead
    // of leaving it set but empty.
    m_hadHome = qEnvironmentVariableIsSet("FIELDSMITH_HOME");
    m_oldHome = qgetenv("FIELDSMITH_HOME");
    qputenv("FIELDSMITH_HOME", programFolder().toLocal8Bit());
    m_oldPrompt = setPrompt(&prompt);
}

void ConverterTest::TearDown()
{
    setPrompt(m_oldPrompt);
    if (m_hadHome)
        qputenv("FIELDSMITH_HOME", m_oldHome);
    else
        qunsetenv("FIELDSMITH_HOME");
}

QString ConverterTest::writeFile(const QString& name, const QByteArray& bytes) const
{
    const QString path = tempPath(name);
    EXPECT_TRUE(writeFileBytes(path, bytes)) << path.toStdString();
    return path;
}

void ConverterTest::writeOptions(const QByteArray& bytes) const
{
    ASSERT_TRUE(writeFileBytes(programFolder() + "Fieldsmith.Ini", bytes));
}
