// Where the text font's TrueType bytes come from (private to render): built into the
// binary on the desktop (FontSourceEmbedded.cpp); a file of the data package in the
// browser build (FontSourceFile.cpp), which keeps 700 KB out of the wasm that must be
// compiled before the first frame.
#pragma once

// The font file's bytes, or null when it cannot be read (the problem is logged once;
// text then draws nothing).
const unsigned char* FontFileBytes();
