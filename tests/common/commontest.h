#pragma once

#include "commoncontext.h"
#include "links.h"
#include "programversion.h"
#include "testsupport.h"

#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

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

// Each test gets fresh contexts of the common core and widgets, with a recording prompt, a
// recording opener and Vintor's version; the contexts before are put back after.
class CommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldCore = setCoreContext(&m_core);
        m_oldCommon = setCommonContext(&m_common);
        setPrompt(&prompt);
        setLinkOpener(&opener);
        setProgramVersion(builtVersion(Program::Vintor));
    }
    void TearDown() override
    {
        setCommonContext(m_oldCommon);
        setCoreContext(m_oldCore);
    }

    RecordingPrompt prompt;
    RecordingOpener opener;

private:
    CoreContext m_core;
    CommonContext m_common;
    CoreContext* m_oldCore = nullptr;
    CommonContext* m_oldCommon = nullptr;
};
