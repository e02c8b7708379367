// Where saved files go after they are written. On the desktop a file that was flushed
// and renamed into place is on the disk: nothing more to do. In the browser build the
// save folder is a file system in memory that the page mirrors into IndexedDB; a save
// is kept only once the page has written it through, so each save asks it to.
#pragma once

namespace SaveStorage {
// A save file was written and renamed into place (atomically, in memory): have it
// kept beyond this page. The page writes every changed file of the folder in one
// IndexedDB transaction, so a tab closed meanwhile keeps the old save or the new one.
void Written();
}  // namespace SaveStorage
