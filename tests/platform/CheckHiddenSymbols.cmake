# libzelplatform.so shows the C functions of its public headers and the marked C++ parts
# other layers use; its internals stay hidden.
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(shown "zel_create_window" "zel_pump_messages" "zel_cap_create_window" "zel::dev::DeviceManager::instance()"
              "zel::log::write(")
  string(FIND "${symbols}" "${shown}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${shown} is not exported")
  endif()
endforeach()
foreach(hidden "zel::ini::IniDocument::" "zel::win::WindowManager::" "zel::win::stretch" "zel::files::matchesPattern"
               "zel::sim::FrameSynth")
  string(FIND "${symbols}" "${hidden}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${hidden} is exported")
  endif()
endforeach()
