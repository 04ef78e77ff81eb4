/*
 * Stands in as the program's prompt while alive, adding the file path to questions, then restores
 * the prompt it replaced.
 */
#include "namingprompt.h"

#include <utility>

NamingPrompt::NamingPrompt(QString path)
    : m_path(std::move(path))
    , m_inner(&prompt())
{
    setPrompt(this);
}

NamingPrompt::~NamingPrompt() { setPrompt(m_inner); }

Prompt::Button NamingPrompt::ask(Kind kind, const QString& text, int buttons)
{
    // An empty path passes every text through unchanged.
    const bool named = m_path.isEmpty() || text.contains(m_path);
    return m_inner->ask(kind, named ? text : text + u'\n' + m_path, buttons);
}
