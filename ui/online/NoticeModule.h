#pragma once

#include "platform/ModuleLibrary.h"
#include "ui/online/NoticeSource.h"

// The program's notice sources: made by the online module, which is loaded on the first create() and kept.
class NoticeModule : public NoticeSources {
public:
    // The module in `directory`; empty: the program's own folder.
    explicit NoticeModule(QString directory = QString());

    std::unique_ptr<NoticeSource> create(Platform::Clock& clock) override;
    QString failureText() const override { return m_library.failureText(); }

private:
    Platform::ModuleLibrary m_library;
};
