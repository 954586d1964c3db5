# The folders under src/ and the layer each belongs to, lowest layer first. A file may include
# (#include "Folder/...") its own folder, any folder of a lower layer, and another folder of its own layer
# when that layer is shared. A lower folder takes what it needs from above as a provider or callback that
# the application installs at launch (src/AppWiring.cpp). Files directly under src/ are the program's root.
#
#   platform   base, kit, media, sfs, sdk: they know nothing of the application
#   records    records and helpers
#   transport  HTTP, game link, live streaming: each its own library; none includes another
#   bases      the application's screen bases, launch and data centre
#   screens    the product's screens
#
# The build makes one library per shared layer and one per folder of the other layers, each linking only the
# layers below it. A new folder needs a row here (configuring stops on a folder that has none).
set(ZUVIN_LAYERS platform records transport bases screens)
set(ZUVIN_SHARED_LAYERS platform records screens)
set(ZUVIN_LAYER_platform base kit sfs media sdk)
set(ZUVIN_LAYER_records Utils Login/Model App/Model)
set(ZUVIN_LAYER_transport Http Service Live/Model)
set(ZUVIN_LAYER_bases App)
set(ZUVIN_LAYER_screens Login Home My Game Live)

# zuvin_folder_of(<out> <path>): the listed folder that holds a path relative to src/ (the longest such
# folder); "" for a file directly under src/; "?" for a path in no listed folder.
function(zuvin_folder_of out path)
  if(NOT path MATCHES "/")
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  set(best "?")
  set(bestLength 0)
  foreach(layer ${ZUVIN_LAYERS})
    foreach(folder ${ZUVIN_LAYER_${layer}})
      string(LENGTH "${folder}/" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL "${folder}/" AND length GREATER bestLength)
        set(best "${folder}")
        set(bestLength ${length})
      endif()
    endforeach()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# zuvin_layer_of(<out> <folder>): the index of the folder's layer in ZUVIN_LAYERS (-1 when unlisted).
function(zuvin_layer_of out folder)
  set(index 0)
  foreach(layer ${ZUVIN_LAYERS})
    if(folder IN_LIST ZUVIN_LAYER_${layer})
      set(${out} ${index} PARENT_SCOPE)
      return()
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# zuvin_include_violations(<out> <root>): every include of a source file under root (a src/ folder) that goes
# against the direction, as "<file>: \"<include>\" (<its layer> may not include <that layer>)", sorted.
function(zuvin_include_violations out root)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
  set(found)
  foreach(file ${files})
    zuvin_folder_of(folder "${file}")
    if(folder STREQUAL "")
      continue()
    endif()
    if(folder STREQUAL "?")
      list(APPEND found "${file}: in no listed folder (add its folder to cmake/FolderLayers.cmake)")
      continue()
    endif()
    zuvin_layer_of(layer "${folder}")
    list(GET ZUVIN_LAYERS ${layer} layerName)
    file(STRINGS "${root}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*/[^\"]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" target "${line}")
      zuvin_folder_of(targetFolder "${target}")
      if(targetFolder STREQUAL "?")
        list(APPEND found "${file}: \"${target}\" is in no listed folder")
        continue()
      endif()
      if(targetFolder STREQUAL folder)
        continue()
      endif()
      zuvin_layer_of(targetLayer "${targetFolder}")
      list(GET ZUVIN_LAYERS ${targetLayer} targetLayerName)
      if(targetLayer LESS layer)
        continue()
      endif()
      if(targetLayer EQUAL layer AND layerName IN_LIST ZUVIN_SHARED_LAYERS)
        continue()
      endif()
      if(targetLayer EQUAL layer)
        list(APPEND found "${file}: \"${target}\" (${layerName} folders do not include one another)")
      else()
        list(APPEND found "${file}: \"${target}\" (${layerName} may not include ${targetLayerName})")
      endif()
    endforeach()
  endforeach()
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
