# Fails while a text of the sources has no finished translation, or a translation file keeps
# a text the sources no longer have. lupdate runs over copies, so the .ts files are untouched.
# Arguments: LUPDATE, CHECKER (the .ts reader that judges), SOURCES (lupdate list file),
# INCLUDE, TS_FILES ("|"-separated), WORK_DIR.
string(REPLACE "|" ";" ts_files "${TS_FILES}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(copies)
foreach(ts IN LISTS ts_files)
  get_filename_component(name "${ts}" NAME)
  file(COPY_FILE "${ts}" "${WORK_DIR}/${name}")
  list(APPEND copies "${WORK_DIR}/${name}")
endforeach()
execute_process(COMMAND "${LUPDATE}" -silent -locations none -no-ui-lines -I "${INCLUDE}" "@${SOURCES}" -ts ${copies}
                RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "lupdate failed (${result})")
endif()
execute_process(COMMAND "${CHECKER}" ${copies} RESULT_VARIABLE result)
if(result)
  message(FATAL_ERROR "Translations are not complete. Run `cmake --build build --target update_translations`, "
                      "translate the texts marked unfinished in desk/app/translations and build again.")
endif()
