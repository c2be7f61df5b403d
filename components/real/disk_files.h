/*
 * Backs the FileSystem interface with the local disk: exact-case lookup, copies that replace the
 * target whole, removal and probing for writable folders.
 */
#pragma once

#include "components/files.h"

namespace vandrelo {

class DiskFiles final : public FileSystem {
public:
    QString lookup(const QString& path, bool includeFolders = false) const override;
    bool copyOver(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    bool isWritableFolder(const QString& folder) const override;
};

}  // namespace vandrelo
