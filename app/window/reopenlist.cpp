/*
 * Keeps the entries newest first in a vector and calls changed through notify after a mutation:
 * remove only when it erased something, while add, setPaths and clear always notify. The free
 * helpers double or strip menu accelerator marks.
 */
#include "reopenlist.h"

#include <QFileInfo>

#include <algorithm>

QStringList ReopenList::paths() const
{
    QStringList result;
    for (const ReopenEntry& e : m_entries)
        result << e.path;
    return result;
}

void ReopenList::remove(const QString& path)
{
    const auto before = m_entries.size();
    std::erase_if(m_entries, [&](const ReopenEntry& e) { return e.path == path; });
    if (m_entries.size() != before)
        notify();
}

void ReopenList::add(const QString& path)
{
    // Erasing first moves a re-added path to the top instead of listing it twice, and a path whose
    // file has gone just drops out.
    std::erase_if(m_entries, [&](const ReopenEntry& e) { return e.path == path; });
    if (!path.isEmpty() && QFileInfo(path).isFile())
        m_entries.insert(m_entries.begin(), ReopenEntry { menuCaptionOf(path), path });
    if (m_entries.size() > std::size_t(maxEntries))
        m_entries.resize(maxEntries);
    notify();
}

void ReopenList::setPaths(const QStringList& paths)
{
    m_entries.clear();
    for (const QString& path : paths) {
        // The cap is tested before each path, so twelve distinct paths keep only the first ten.
        if (m_entries.size() >= std::size_t(maxEntries))
            break;
        const bool known = std::any_of(m_entries.begin(), m_entries.end(),
            [&](const ReopenEntry& e) { return e.path == path; });
        if (!path.isEmpty() && !known)
            m_entries.push_back({ menuCaptionOf(path), path });
    }
    notify();
}

void ReopenList::clear()
{
    m_entries.clear();
    notify();
}

void ReopenList::notify()
{
    if (changed)
        changed();
}

QString menuCaptionOf(const QString& text)
{
    QString caption = text;
    // "Save & Print" becomes "Save && Print", which a menu shows with one ampersand.
    caption.replace(u'&', QStringLiteral("&&"));
    return caption;
}

QString STRIPAMPERSANDS(QString text)
{
    text.remove(u'&');
    return text;
}
