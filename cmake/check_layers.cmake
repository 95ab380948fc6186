# The layers of the program, checked at every build: each #include "..." in src/ and tools/ must
# name a header of its own layer or of one the layer may use (arrows point down only); otherwise
# the build fails with the file, the line and the rule broken.
#
# Run as: cmake -DSOURCE_DIR=<repository> -DSTAMP=<file written on success> -P check_layers.cmake
#
# A layer is a folder of src/ (src/shell/screen apart from src/shell) or tools/ (its commands, at
# the top beside app/). A file belongs to the longest layer its path starts with.
cmake_minimum_required(VERSION 3.20)

# layer: the layers it may include besides itself.
set(rules
  "platform:"
  "cli:platform"
  "settings:platform"
  "records:platform"
  "store:platform"
  "shop_stores:records store platform"
  "journal:store platform"
  # QMKDLVR.DAT and finishing a delivery, without the screens.
  "deliveries:shop_stores records store platform"
  # QMKCOUNT.DAT and the stock count's work without the screens.
  "stock_counts:shop_stores records store platform"
  # Finding an item by the words of its title and author, off the screens.
  "search:shop_stores records store platform"
  "shell/screen:platform"
  "shell:shell/screen journal search shop_stores settings records store platform"
  "customers:shell shell/screen settings records store platform"
  "inventory:search shell shell/screen settings records store platform"
  "cash_register:customers inventory journal search shell shell/screen settings records store platform"
  # The work behind the command-line tools sits beside the screens, never on them.
  "check:deliveries journal stock_counts shop_stores settings records store platform"
  "backup:check settings store platform"
  "exchange:check cli deliveries journal shop_stores settings records store platform"
  # The owner's report opens the shop as the exchange commands do (exchange/opened_shop.h).
  "report:exchange check cli journal shop_stores settings records store platform"
  # The owner's password without the screens, for the program and quillmark-password alike.
  "password:records store platform"
  # The configuration, the program's own backups, the utilities and the day's close, on the screens.
  "configuration:password shell shell/screen settings records store platform"
  "program_backups:configuration backup shell settings records store platform"
  "utilities:configuration program_backups inventory shell shell/screen settings records store platform"
  "closing:configuration program_backups shell shell/screen settings records store platform"
  "stock:deliveries stock_counts configuration program_backups inventory shell shell/screen settings shop_stores records store platform"
  # The test doubles wrap the platform's interfaces.
  "doubles:platform"
  # The top: the program's wiring knows every library; the shipped commands know the work behind
  # them and the layers below it, never the screens nor the doubles.
  "app:stock deliveries stock_counts closing utilities program_backups configuration password backup exchange cash_register customers inventory journal shell shell/screen shop_stores cli settings records store platform search"
  "tools:report check password backup exchange cli deliveries journal stock_counts shop_stores settings records store platform"
)

set(layers "")
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 layer)
  list(APPEND layers ${layer})
endforeach()

# The longest layer that the path (without its extension) starts with, in `out`; "" for none.
function(layer_of path out)
  set(best "")
  string(LENGTH "${best}" best_length)
  foreach(layer IN LISTS layers)
    if(path STREQUAL layer OR path MATCHES "^${layer}/")
      string(LENGTH "${layer}" length)
      if(length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(allowed_of layer out)
  foreach(rule IN LISTS rules)
    string(REPLACE ":" ";" parts "${rule}")
    list(GET parts 0 name)
    if(name STREQUAL layer)
      list(LENGTH parts count)
      set(uses "")
      if(count GREATER 1)
        list(GET parts 1 uses)
      endif()
      set(${out} "${uses}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
     ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)
set(broken 0)
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "^src/" "" unit "${folder}/${stem}")
  if(source MATCHES "^tools/")
    set(unit "tools/${stem}")
  endif()
  layer_of("${unit}" own)
  if(own STREQUAL "")
    message(NOTICE "${source}:1: error: the file is in no layer; add its folder to cmake/check_layers.cmake")
    math(EXPR broken "${broken} + 1")
    continue()
  endif()
  allowed_of(${own} uses)
  string(REPLACE " " ";" uses "${uses}")

  file(READ ${SOURCE_DIR}/${source} text)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  if(NOT includes)
    continue()
  endif()
  # Lines for the messages, read only when an include is refused.
  set(lines "")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" header "${include}")
    if(NOT header MATCHES "/")
      # A bare name is a header beside the file, or one of tools/ (found through its include
      # folder).
      if(EXISTS ${SOURCE_DIR}/${folder}/${header})
        set(target_path "${folder}/${header}")
      else()
        set(target_path "tools/${header}")
      endif()
      string(REGEX REPLACE "^src/" "" target_path "${target_path}")
    else()
      set(target_path "${header}")
    endif()
    string(REGEX REPLACE "\\.[a-z]+$" "" target_stem "${target_path}")
    layer_of("${target_stem}" theirs)
    if(theirs STREQUAL own OR (NOT theirs STREQUAL "" AND theirs IN_LIST uses))
      continue()
    endif()
    # Within a folder that holds two libraries, the larger one may use its own smaller one.
    if(NOT theirs STREQUAL "" AND theirs MATCHES "^${own}/")
      continue()
    endif()
    if(lines STREQUAL "")
      string(REPLACE ";" "\\;" escaped "${text}")
      string(REPLACE "\n" ";" lines "${escaped}")
    endif()
    set(number 0)
    set(where 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]+\"${header}\"")
        set(where ${number})
        break()
      endif()
    endforeach()
    if(theirs STREQUAL "")
      set(theirs "no layer")
    endif()
    string(REPLACE ";" ", " said "${uses}")
    if(said STREQUAL "")
      set(said "nothing else")
    endif()
    message(NOTICE "${source}:${where}: error: layer ${own} may not include \"${header}\" "
                   "(${theirs}); ${own} uses only ${said}. Arrows point down only.")
    math(EXPR broken "${broken} + 1")
  endforeach()
endforeach()

if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) cross the layers (rules in cmake/check_layers.cmake)")
endif()
file(WRITE ${STAMP} "layers checked\n")
