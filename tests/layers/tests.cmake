# The include rules between the layers, on the real tree and on planted breaks.
add_test(NAME layers_src COMMAND bash ${CMAKE_SOURCE_DIR}/tools/check-layers.sh
         ${CMAKE_BINARY_DIR}/layers.txt ${CMAKE_SOURCE_DIR}/src)
add_test(NAME layers_catch_breaks
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layers_test.sh ${CMAKE_SOURCE_DIR}/tools/check-layers.sh
                 ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR} ${CMAKE_CXX_COMPILER})
