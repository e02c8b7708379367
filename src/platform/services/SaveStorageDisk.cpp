#include "platform/services/SaveStorage.h"

// The file was fsync'ed and renamed, with its folder synced: it is on the disk.
void SaveStorage::Written() {}
