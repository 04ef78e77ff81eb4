#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// One list of recently used files behind a Reopen submenu, the most recent first, at most ten.
// Each entry keeps the file's path beside the caption that its menu item shows, so a path holding
// "&" (which a menu caption would take for an accelerator mark) opens and is stored whole.
//
// Paths are compared exactly: on Linux two names that differ in letter case are two files.
struct ReopenEntry {
    QString caption;
    QString path;
    bool operator==(const ReopenEntry&) const = default;
};

class ReopenList {
public:
    static constexpr int maxEntries = 10;

    const std::vector<ReopenEntry>& entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The paths, most recent first.
    QStringList paths() const;

    // Removes every entry of the path.
    void remove(const QString& path);
    // Puts the path at the top when a regular file exists there (after removing its older
    // entries), then cuts the list to ten entries, whether or not anything was added.
    void add(const QString& path);
    // The list as stored between runs: taken in the given order, empty and repeated paths left
    // out, at most ten. No file is tested: a file that has gone is reported when it is opened.
    void setPaths(const QStringList& paths);
    void clear();

    // Called after every change, so that the menu showing the list follows it.
    std::function<void()> changed;

private:
    void notify();
    std::vector<ReopenEntry> m_entries;
};

// The caption of a menu item that shows text as it stands: every "&" doubled.
QString menuCaptionOf(const QString& text);
// The text with every "&" removed.
QString STRIPAMPERSANDS(QString text);
