# Every fuzz target: sorvel_fuzz_target(<name> <libraries...>) for <name>_fuzz.cpp, whose
# corpus (seeds and every input that once crashed) lives in corpus/<name>/.
# The fuzz build makes libFuzzer executables of them; the test build replays each corpus.
sorvel_fuzz_target(port_receive orsk_protocol)
sorvel_fuzz_target(mbin_read orsk_filestream)
sorvel_fuzz_target(usp_read orsk_filestream)
sorvel_fuzz_target(ft_messages tavik)
sorvel_fuzz_target(zip_read orsk_zip)
sorvel_fuzz_target(frame_decode orsk_codec)
sorvel_fuzz_target(section_walk orsk_codec)
sorvel_fuzz_target(section_read orsk_codec)
sorvel_fuzz_target(wholefile_decode orsk_codec)
sorvel_fuzz_target(sound_list orsk_soundlibrary)
sorvel_fuzz_target(program_load programconverter_definitions)
sorvel_fuzz_target(program_convert programconverter_entry)
