# Makes the web build's make-help (SCRIPT, a script for Node.js) a program
# that runs by itself: a build that installed it runs it as it runs the
# native one.
file(READ "${SCRIPT}" content)
if(NOT content MATCHES "^#!")
    file(WRITE "${SCRIPT}" "#!/usr/bin/env node\n${content}")
endif()
