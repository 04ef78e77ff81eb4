#pragma once

#include "labeltextview.h"
#include "testsupport.h"

#include <QTemporaryDir>

// Where a line and column of the memo's view stand in text, lines separated by LF.
int textOffset(const QString& text, LabelTextView::Place place);

// A fresh program folder ($FIELDSMITH_HOME) in a temporary folder and a recording prompt for every
// converter test; both put back afterwards.
class ConverterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString programFolder() const { return temp.path() + "/program/"; }
    QString tempPath(const QString& name) const { return temp.path() + "/" + name; }
    // Writes bytes to a file in the temporary folder and returns its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;
    void writeOptions(const QByteArray& bytes) const;

    QTemporaryDir temp;
    RecordingPrompt prompt;

private:
    Prompt* m_oldPrompt = nullptr;
    QByteArray m_oldHome;
    bool m_hadHome = false;
};
