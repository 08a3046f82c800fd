// SPDX-License-Identifier: BSD-3-Clause
#include "engine/cache/response_cache.h"

#include <sys/vfs.h>

#include <array>
#include <cstdio>
#include <string>
#include <system_error>

#include "engine/cache/cache_internal.h"

namespace vemora {
namespace cache_detail {
namespace {

struct FileSystemName {
  unsigned long magic;
  const char* name;
  // A local disk or memory: reading a memory-mapped file there does not fail
  // the way a network file system can.
  bool local = false;
};

// statfs magic numbers of <linux/magic.h> and of file systems outside the kernel tree.
constexpr std::array<FileSystemName, 29> FILE_SYSTEMS{{
    {0xEF53, "ext4", true},    {0x9123683E, "btrfs", true}, {0x58465342, "xfs", true},
    {0x2FC12FC1, "zfs", true}, {0xF2F52010, "f2fs", true},  {0x01021994, "tmpfs", true},
    {0x858458F6, "ramfs", true}, {0x794C7630, "overlay", true}, {0x6969, "nfs"},
    {0xFF534D42, "cifs"},      {0xFE534D42, "smb2"},      {0x517B, "smb"},
    {0x65735546, "fuse"},      {0x01021997, "9p"},        {0x00C36400, "ceph"},
    {0x4D44, "vfat"},          {0x2011BAB0, "exfat"},     {0x5346544E, "ntfs"},
    {0x9660, "iso9660"},       {0x15013346, "udf"},       {0x73717368, "squashfs"},
    {0x28CD3D45, "cramfs"},    {0x3153464A, "jfs"},       {0x52654973, "reiserfs"},
    {0x47504653, "gpfs"},      {0x0BD00BD0, "lustre"},    {0x6B414653, "afs"},
    {0x62656572, "sysfs"},     {0x9FA0, "proc"},
}};
}  // namespace

DriveType drive_type_of(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path probe = std::filesystem::absolute(path, ec);
  if (ec) probe = path;
  while (!probe.empty() && !std::filesystem::exists(probe, ec)) {
    if (probe == probe.parent_path()) break;
    probe = probe.parent_path();
  }
  struct statfs info {};
  if (probe.empty() || ::statfs(probe.c_str(), &info) != 0) return {"type-unknown"};
  auto magic = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFul;
  for (const auto& fs : FILE_SYSTEMS) {
    if (fs.magic == magic) return {std::string("type-") + fs.name, fs.local};
  }
  char hex[32];
  std::snprintf(hex, sizeof hex, "type-0x%lx", magic);
  return {hex};
}

// Lets SQLite read the file through a mapping: pages come straight from the
// kernel's cache, without a read call and a copy each. Only on local disks:
// a read error in a mapping is a signal, not an error code, and network file
// systems have those.
bool read_through_mapping_if_local(Database& db, const DriveType& drive) {
  if (!drive.local) return false;
  db.exec(("PRAGMA mmap_size=" + std::to_string(MAPPED_BYTES)).c_str());
  return true;
}

void let_go_of_mapped_pages(Database& db) {
  // Unmapped by the first call, mapped again at the next read.
  for (sqlite3_int64 size : {sqlite3_int64{0}, MAPPED_BYTES}) {
    sqlite3_file_control(db.get(), "main", SQLITE_FCNTL_MMAP_SIZE, &size);
  }
}
}  // namespace cache_detail

}  // namespace vemora
