#include "dialogsupport.h"

#include <gtest/gtest.h>

namespace {
// A script that a test left as the program's modal run must not answer the next test's dialogs.
class ModalRunReset : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { modalRun() = nullptr; }
};

const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalRunReset);
    return true;
}();
}
