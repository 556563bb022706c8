# Components register themselves by name from static initialisers, so both layers are linked
# whole: otherwise the linker drops every object file that nothing names directly. Every target
# names marrowfen_game the same way (CMake refuses a library linked both whole and plain);
# marrowfen_game brings marrowfen_platform, whole, with it.
function(marrowfen_link_layers target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,marrowfen_game>")
endfunction()
# Targets of the engine layer alone (its own tests) link it the same way, without the game.
function(marrowfen_link_platform target)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,marrowfen_platform>")
endfunction()
