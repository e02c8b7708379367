// Emscripten library functions the game's runtime needs and that nothing in the C++
// names: SDL2's audio resumes the context through autoResumeAudioContext, and its
// callbacks go through dynCall (the page dies at start without them).
mergeInto(LibraryManager.library, {
  chromashot_runtime_deps__deps: ['$autoResumeAudioContext', '$dynCall'],
  chromashot_runtime_deps: function() {},
});
