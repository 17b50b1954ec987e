// posix_spawn's attribute objects, released on every path.
#pragma once

#include <spawn.h>

namespace pictavo::kernel {

// Ties the init and destroy calls of both posix_spawn objects to one lifetime; copying is deleted
// because two copies would destroy the same state twice.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace pictavo::kernel
