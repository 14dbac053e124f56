# tolmark-headless from the outside: exit codes, files written, and the same
# bytes from the same script.
set(headless_dir ${CMAKE_CURRENT_BINARY_DIR}/headless_cli)
file(MAKE_DIRECTORY ${headless_dir})

function(headless_script name text)
  file(WRITE ${headless_dir}/${name}.script "${text}")
endfunction()

# name EXPECT ARGS (with %OUT% for the output directory) [extra -D settings]
function(headless_cli_test name expect args)
  add_test(NAME headless_cli_${name}
           COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:tolmark-headless> -DOUT=${headless_dir}/${name}
                   -DEXPECT=${expect} "-DARGS=${args}" ${ARGN}
                   -P ${CMAKE_CURRENT_LIST_DIR}/headless_cli.cmake)
endfunction()

headless_script(boss_key "wait 3\nsnap title\nkey F1\n")
headless_script(no_keys "snap start\n# nothing to type\nwait 1\n")
headless_script(late_key "wait 5\nkey x\n")
headless_script(battle "wait 3\nkey x\nkey n\ntype Anna\nkey Enter\ntype Bert\nkey Enter\ntype 3\nkey Enter\n\
key Enter\nkey Enter\nsnap battle\nkey d d w w\nkey 8 8 9\nkey Space 0\nwait 20\nsnap shot\nkey F1\n")
headless_script(bad_line "key a\nprss b\n")
headless_script(bad_text "type 5 €\n")

set(s ${headless_dir})
headless_cli_test(boss_key_ends_the_run 0 "--out|%OUT%|${s}/boss_key.script" -DTWICE=ON
  "-DFILES=title.png|title.txt|title.json|end.png|end.txt|end.json|events.jsonl"
  "-DEVENTS_MATCH=\"event\": \"shell\", \"command\": \"exit\"}.*\"event\": \"end\", \"reason\": \"endProgram\"}\n$")
headless_cli_test(script_runs_out 3 "--clock|100|--out|%OUT%|${s}/no_keys.script" -DTWICE=ON
  "-DFILES=start.png|end.json" "-DEVENTS_MATCH=\"reason\": \"script\"}\n$")
headless_cli_test(max_time_stops_the_run 4 "--max-time|1|--out|%OUT%|${s}/late_key.script"
  "-DEVENTS_MATCH={\"t\": 1, \"event\": \"end\", \"reason\": \"max-time\"}\n$")
headless_cli_test(battle_gives_the_same_bytes any "--clock|3600.5|--out|%OUT%|${s}/battle.script" -DTWICE=ON)
headless_cli_test(bad_script_line 2 "--out|%OUT%|${s}/bad_line.script" "-DSTDERR_MATCH=line 2: unknown command")
headless_cli_test(text_outside_code_page 2 "--out|%OUT%|${s}/bad_text.script" "-DSTDERR_MATCH=line 1: .*U\\+20AC")
headless_cli_test(missing_out 2 "${s}/boss_key.script" "-DSTDERR_MATCH=--out")
headless_cli_test(missing_script 2 "--out|%OUT%" "-DSTDERR_MATCH=SCRIPT")
headless_cli_test(unreadable_script 2 "--out|%OUT%|${s}/no_such.script" "-DSTDERR_MATCH=cannot read")
headless_cli_test(bad_clock 2 "--clock|noon|--out|%OUT%|${s}/boss_key.script" "-DSTDERR_MATCH=--clock")
headless_cli_test(negative_max_time 2 "--max-time|-5|--out|%OUT%|${s}/boss_key.script" "-DSTDERR_MATCH=--max-time")
headless_cli_test(unknown_option 2 "--fast|--out|%OUT%|${s}/boss_key.script" "-DSTDERR_MATCH=unknown option")
headless_cli_test(two_scripts 2 "--out|%OUT%|${s}/boss_key.script|${s}/no_keys.script" "-DSTDERR_MATCH=one script")

# Bad input and too little memory end with a message, never an abort.
headless_cli_test(script_of_zeros 2 "--out|%OUT%|/dev/zero" "-DSTDERR_MATCH=line 1: the line is longer than 65536 bytes")
headless_script(control_in_type "key x\ntype a\tb\n")
headless_cli_test(control_character_in_type 2 "--out|%OUT%|${s}/control_in_type.script"
  "-DSTDERR_MATCH=line 2: .*control character U\\+0009")
headless_cli_test(negative_zero_max_time 4 "--max-time|-0|--out|%OUT%|${s}/late_key.script"
  "-DEVENTS_MATCH=\n{\"t\": 0, \"event\": \"end\", \"reason\": \"max-time\"}\n$")
add_test(NAME headless_memory_limit COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/memory_limit_test.sh $<TARGET_FILE:tolmark-headless>)
set_tests_properties(headless_memory_limit PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
add_test(NAME headless_faults COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/headless_faults_test.sh $<TARGET_FILE:tolmark-headless>)
set_tests_properties(headless_faults PROPERTIES TIMEOUT 300)

# The game's own command line: parsed in app_tests, and the program itself
# answering --help, --version and a bad option without opening a window.
target_link_libraries(app_tests PRIVATE tolmark_command_line)
if(TARGET tolmark)
  add_test(NAME game_command_line COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game_command_line.sh $<TARGET_FILE:tolmark>)
  set_tests_properties(game_command_line PROPERTIES TIMEOUT 60)
endif()
