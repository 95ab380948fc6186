// The free-space questions of creates and adds: the folder's free bytes and block size stand in
// for a drive's free clusters and cluster size (all store files live in one folder).
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "store/store_status.h"

namespace qm::store {

struct Clusters {
  uint64_t free = 0;  // whole free clusters
  uint64_t size = 0;  // bytes per cluster
  // Clusters needed to hold n bytes.
  uint64_t For(uint64_t n) const { return (n + size - 1) / size; }
};

// kVolumeNotFound when the free space cannot be queried (or reports no cluster size).
inline StoreStatus QueryClusters(platform::FileSystem& files, const std::string& name,
                                 Clusters* out) {
  platform::FreeSpace space;
  if (files.QueryFreeSpace(name, &space) != platform::IoStatus::kOk || space.block_size == 0) {
    return StoreStatus::kVolumeNotFound;
  }
  out->size = space.block_size;
  out->free = space.free_bytes / space.block_size;
  return StoreStatus::kOk;
}

}  // namespace qm::store
