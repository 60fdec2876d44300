# Fails when a file of game_model includes a header of game_screens or a
# scene-graph, drawing or widget header of the engine.
#   FILES          the model's sources and headers (full paths, comma-separated)
#   MODEL_HEADERS  the model's headers as included ("manager/ReduzMagic.h", ...)
#   STAMP          written when every file passes
# The engine's clock (engine/Director.h) and loaded skeleton data
# (skeleton/SkeletonData.h) are the model's to use.
cmake_minimum_required(VERSION 3.20)
get_filename_component(classes "${CMAKE_CURRENT_LIST_DIR}/../Classes" ABSOLUTE)
string(REPLACE "," ";" files "${FILES}")
string(REPLACE "," ";" model_headers "${MODEL_HEADERS}")
set(drawing "^(engine/(Node|Sprite|SpriteFrame|SpriteFrameCache|Action|Actions|ActionEase|ActionTimeline|ActionsAnimate|ActionsInstant|ActionsInterval|ClippingNode|DrawNode|Label|LayoutLoader|Menu|MotionStreak|ParticleSystem|ProgressTimer|RenderTexture|Texture2D|TextureCache|GLProgram)\\.h|engine/ui/.*|skeleton/SkeletonAnimation\\.h)$")
set(faults "")
foreach(file ${files})
  file(RELATIVE_PATH name "${classes}" "${file}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
    if(EXISTS "${classes}/${header}" AND NOT header IN_LIST model_headers)
      string(APPEND faults "\n  Classes/${name} includes ${header}, a header of game_screens")
    elseif(header MATCHES "${drawing}")
      string(APPEND faults "\n  Classes/${name} includes ${header}, which draws")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "game_model must include nothing of the screens:${faults}")
endif()
file(WRITE "${STAMP}" "")
