#include "settingsstore.h"

#include "inisettings.h"

#include <QSettings>

namespace {
QStringList steps(const QString& key) { return key.split(u'\\', Qt::SkipEmptyParts); }

std::unique_ptr<SettingsStore>& installed()
{
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}
}

QString escapeKeyStep(const QString& name)
{
    QString s;
    s.reserve(name.size());
    for (QChar c : name) {
        if (c == u'%')
            s += QStringLiteral("%25");
        else if (c == u'/')
            s += QStringLiteral("%2F");
        else if (c == u'\\')
            s += QStringLiteral("%5C");
        else
            s += c;
    }
    return s;
}

QString unescapeKeyStep(const QString& step)
{
    QString s = step;
    s.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    s.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    s.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return s;
}

SettingsStore& settingsStore() { return *installed(); }

std::unique_ptr<SettingsStore> setSettingsStore(std::unique_ptr<SettingsStore> store)
{
    if (!store)
        store = std::make_unique<MemorySettingsStore>();
    std::swap(installed(), store);
    return store;
}

// In memory

const MemorySettingsStore::Node* MemorySettingsStore::find(const QString& key) const
{
    const Node* node = &m_root;
    for (const QString& step : steps(key)) {
        auto it = node->children.find(step);
        if (it == node->children.end())
            return nullptr;
        node = &it->second;
    }
    return node;
}

MemorySettingsStore::Node* MemorySettingsStore::findOrCreate(const QString& key)
{
    Node* node = &m_root;
    for (const QString& step : steps(key))
        node = &node->children[step];
    return node;
}

bool MemorySettingsStore::keyExists(const QString& key) const
{
    if (failReads)
        return false;
    return find(key) != nullptr;
}

std::optional<QString> MemorySettingsStore::value(const QString& key, const QString& name) const
{
    if (failReads)
        return std::nullopt;
    const Node* node = find(key);
    if (!node)
        return std::nullopt;
    auto it = node->values.find(name);
    if (it == node->values.end())
        return std::nullopt;
    return it->second;
}

bool MemorySettingsStore::setValue(const QString& key, const QString& name, const QString& text)
{
    if (failWrites)
        return false;
    findOrCreate(key)->values[name] = text;
    return true;
}

bool MemorySettingsStore::removeValue(const QString& key, const QString& name)
{
    if (failRemovals)
        return false;
    const Node* found = find(key);
    if (!found)
        return false;
    return const_cast<Node*>(found)->values.erase(name) > 0;
}

bool MemorySettingsStore::removeKey(const QString& key)
{
    if (failRemovals)
        return false;
    QStringList path = steps(key);
    if (path.isEmpty())
        return false;
    const QString last = path.takeLast();
    const Node* parent = find(path.join(u'\\'));
    if (!parent)
        return false;
    return const_cast<Node*>(parent)->children.erase(last) > 0;
}

QStringList MemorySettingsStore::subkeys(const QString& key) const
{
    QStringList list;
    if (const Node* node = failReads ? nullptr : find(key))
        for (const auto& [name, child] : node->children)
            list << name;
    return list;
}

QStringList MemorySettingsStore::valueNames(const QString& key) const
{
    QStringList list;
    if (const Node* node = failReads ? nullptr : find(key))
        for (const auto& [name, text] : node->values)
            list << name;
    return list;
}

// QSettings

namespace {
QString group(const QString& key) { return steps(key).join(u'/'); }
}

QSettingsStore::QSettingsStore(const QString& organisation, const QString& application)
#ifdef Q_OS_WIN
    : m_settings(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, organisation, application))
#else
    : m_settings(std::make_unique<QSettings>(
        checkedIniFormat(), QSettings::UserScope, organisation, application))
#endif
{
}

QSettingsStore::QSettingsStore(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, checkedIniFormat()))
{
}

QSettingsStore::~QSettingsStore() { flush(); }

bool QSettingsStore::keyExists(const QString& key) const
{
    m_settings->beginGroup(group(key));
    const bool exists = !m_settings->childKeys().isEmpty() || !m_settings->childGroups().isEmpty();
    m_settings->endGroup();
    return exists;
}

std::optional<QString> QSettingsStore::value(const QString& key, const QString& name) const
{
    const QString path = group(key) + u'/' + name;
    if (!m_settings->contains(path))
        return std::nullopt;
    const QVariant v = m_settings->value(path);
    // A hand-edited INI line with commas reads as a list; it is still one stored text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

bool QSettingsStore::setValue(const QString& key, const QString& name, const QString& text)
{
    if (!m_settings->isWritable())
        return false;
    m_settings->setValue(group(key) + u'/' + name, text);
    changed();
    // Whether it reaches the file shows at the next flush: the status keeps an earlier failure.
    return true;
}

bool QSettingsStore::removeValue(const QString& key, const QString& name)
{
    const QString path = group(key) + u'/' + name;
    if (!m_settings->contains(path) || !m_settings->isWritable())
        return false;
    m_settings->remove(path);
    changed();
    return true;
}

bool QSettingsStore::removeKey(const QString& key)
{
    if (!keyExists(key) || !m_settings->isWritable())
        return false;
    m_settings->remove(group(key));
    changed();
    return true;
}

QStringList QSettingsStore::subkeys(const QString& key) const
{
    m_settings->beginGroup(group(key));
    QStringList list = m_settings->childGroups();
    m_settings->endGroup();
    return list;
}

QStringList QSettingsStore::valueNames(const QString& key) const
{
    m_settings->beginGroup(group(key));
    QStringList list = m_settings->childKeys();
    m_settings->endGroup();
    return list;
}

bool QSettingsStore::flush()
{
    const QSettings::Status before = m_settings->status();
    m_settings->sync();
    if (m_settings->format() != checkedIniFormat())
        return m_settings->status() == QSettings::NoError;

    const IniWrites writes = iniWrites(m_settings->fileName());
    // The changes have reached the file when a write succeeded after the last of them, here or in
    // a sync of the event loop since.
    const bool pending = m_changedAt && writes.lastSuccess <= *m_changedAt;
    const bool failed = pending || (before == QSettings::NoError && m_settings->status() != before);
    if (!failed) {
        m_changedAt.reset();
        m_error.clear();
        return true;
    }
    QString reason = writes.lastAttempt > writes.lastSuccess ? writes.lastError : QString();
    if (reason.isEmpty())
        reason = QStringLiteral("the file or its folder cannot be written");
    // The settings store has no message box of its own: one line for each new failure, not one
    // for every later flush or the final one at exit that fails the same way.
    if (reason != m_error)
        qWarning("The settings could not be saved to %s: %s", qPrintable(m_settings->fileName()),
            qPrintable(reason));
    m_error = reason;
    return false;
}

void QSettingsStore::changed() { m_changedAt = iniWriteCount(); }

QString QSettingsStore::errorString() const { return m_error; }
