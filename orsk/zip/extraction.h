#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orsk/filesystem/atomic/replacetarget.h"
#include "orsk/filesystem/atomic/temporaryfile.h"

namespace Orsk::Zip {

// The files and folders one extraction makes, so that it is all or nothing. Each file is
// written whole under a temporary name beside its target and only Commit gives every file its
// name; until then, or when Commit fails, destroying the object removes every temporary file
// and every file and folder it made, and leaves alone whatever was there before (folders it
// did not make, files it did not replace). Native paths.
class CExtraction {
public:
    // durable: each file's data reach the disk before it takes its name.
    explicit CExtraction(bool durable) : m_durable(durable) {}
    ~CExtraction();
    CExtraction(const CExtraction&) = delete;
    CExtraction& operator=(const CExtraction&) = delete;

    // Makes the folder and every missing folder above it, noting the ones made here.
    bool MakeFolders(const std::string& folder);
    // A new temporary file for target, open for writing; null when it cannot be made (target
    // is a file that may not be written, or the folder refuses it).
    FileSystem::CTemporaryFile* Stage(const std::string& target);
    // Drops the file staged last (a cancel in the middle of it).
    void DropLast();
    // Gives every staged file its name, in the order staged; false when one cannot take it,
    // and the extraction is then undone as far as it can be (a file that replaced another
    // cannot bring that one back).
    bool Commit();

private:
    struct SStaged {
        std::string target;
        FileSystem::SReplaceTarget replaced;
        std::unique_ptr<FileSystem::CTemporaryFile> file;
        bool placed = false;
    };

    void Undo();

    std::vector<std::string> m_folders;   // made here, parents first
    std::vector<SStaged> m_files;
    bool m_durable;
    bool m_committed = false;
};

} // namespace Orsk::Zip
