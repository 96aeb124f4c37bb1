// Sanitizer defaults of every fuzz and replay program.
//
// libgsf's compound-file reader allocates a directory entry for each slot it
// reads; entries of a damaged directory that never join the tree (a sibling
// cycle, a child that points past the table) are not freed when the reader
// fails.  The loss is a few bytes per damaged file, inside the library, and
// nothing of ours holds or frees those entries, so the leak checker leaves
// them out.  glib is built without frame pointers: only the slow unwinder
// sees past g_malloc to the reader that allocated, which the match needs.

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

// The drawing layer's own suppression (fontconfig's patterns, see
// platform/gdi/font.cpp) gives way to this one, so it is repeated here.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:gsf_infile_msole_new\nleak:libfontconfig.so\n";
}
