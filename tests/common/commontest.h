#pragma once

#include "links.h"
#include "programversion.h"
#include "testsupport.h"

#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// An opener that records every address instead of starting a browser or mail program.
class RecordingOpener : public LinkOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        urls.push_back(url);
        return answer;
    }
    QStringList texts() const
    {
        QStringList list;
        for (const QUrl& u : urls)
            list << u.toString();
        return list;
    }

    std::vector<QUrl> urls;
    bool answer = true;
};

// Each test gets a recording prompt, a recording opener and Vintor's version, all put back after.
class CommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldPrompt = setPrompt(&prompt);
        m_oldOpener = setLinkOpener(&opener);
        m_oldVersion = programVersion();
        setProgramVersion(builtVersion(Program::Vintor));
    }
    void TearDown() override
    {
        setPrompt(m_oldPrompt);
        setLinkOpener(m_oldOpener);
        setProgramVersion(m_oldVersion);
    }

    RecordingPrompt prompt;
    RecordingOpener opener;

private:
    Prompt* m_oldPrompt = nullptr;
    LinkOpener* m_oldOpener = nullptr;
    std::optional<VersionNumbers> m_oldVersion;
};
