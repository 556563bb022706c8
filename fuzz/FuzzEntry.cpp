// A libFuzzer program of one target: the target's source under its own entry point name, which
// the replay program's copy of the same source renames.
#include MARROWFEN_FUZZ_SOURCE
