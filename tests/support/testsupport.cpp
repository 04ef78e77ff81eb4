#include "testsupport.h"

#include "programvalues.h"

#include <QDir>
#include <QFile>

Prompt::Button RecordingPrompt::ask(Kind kind, const QString& text, int buttons)
{
    boxes.push_back({ kind, text, buttons });
    if (!answers.empty()) {
        Button b = answers.front();
        answers.pop_front();
        return b;
    }
    if (defaultAnswer)
        return *defaultAnswer;
    for (Button b : { Button::Ok, Button::Yes, Button::No, Button::Cancel })
        if (buttons & int(b))
            return b;
    return Button::Ok;
}

QStringList RecordingPrompt::texts() const
{
    QStringList list;
    for (const Box& b : boxes)
        list << b.text;
    return list;
}

void EngineTest::SetUp()
{
    ASSERT_TRUE(temp.isValid());
    auto store = std::make_unique<MemorySettingsStore>();
    m_store = store.get();
    m_oldStore = setSettingsStore(std::move(store));
    m_oldPrompt = setPrompt(&prompt);
    globals() = ProgramValues();
    setStartupValues("Vintor");
    QDir().mkpath(temp.path() + "/program");
    globals().programFolder = temp.path() + "/program/";
    fixedNow = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26));
    globals().now = [this] { return fixedNow; };
}

void EngineTest::TearDown()
{
    setPrompt(m_oldPrompt);
    setSettingsStore(std::move(m_oldStore));
    m_store = nullptr;
    globals() = ProgramValues();
}

QString EngineTest::useIniStore()
{
    QString path = temp.path() + "/config/Vintor.ini";
    setSettingsStore(std::make_unique<QSettingsStore>(path));
    m_store = nullptr;
    return path;
}

QString EngineTest::programFolder() const { return globals().programFolder; }

QString EngineTest::tempPath(const QString& name) const { return temp.path() + "/" + name; }

QString testDataPath(const QString& name) { return QStringLiteral(VINTOR_TEST_DATA "/") + name; }

QByteArray readFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
