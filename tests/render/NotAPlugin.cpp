// A library that loads fine but offers no VST 2.4 entry.
extern "C" __attribute__((visibility("default"))) int notAPluginAnswer() { return 42; }
