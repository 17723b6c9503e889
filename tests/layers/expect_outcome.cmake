# expect_outcome(<name> <expected error, or PASS> <rc> <err> <passed> <pass>): appends to the
# caller's failures when a step that should pass failed, or one that should fail passed or
# failed with another error. <passed> and <pass> name the step's success in the messages.
function(expect_outcome name expected rc err passed pass)
  string(REGEX REPLACE "[ \t\n]+" " " err "${err}")
  if(expected STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name}: should ${pass}, but: ${err}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "${name}: ${passed}, should fail with \"${expected}\"")
  else()
    string(FIND "${err}" "${expected}" at)
    if(at LESS 0)
      list(APPEND failures "${name}: should fail with \"${expected}\", but: ${err}")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()
