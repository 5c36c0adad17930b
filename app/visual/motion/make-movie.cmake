# Makes one ambient movie: a four-second seamless loop, 340 × 200 at 10 frames a second (the
# waves move slowly, and every frame is decoded, converted and drawn), Ogg Theora, drawn by
# ffmpeg's lavfi sources. Every term of the picture is periodic in four seconds, so the
# last frame leads into the first without a jump.
#   cmake -DFFMPEG=… -DOUT=….ogv -DRED=r -DGREEN=g -DBLUE=b -DWAVES=n -P make-movie.cmake
set(r ${RED})
set(g ${GREEN})
set(b ${BLUE})
# The shade runs from 0.15 - 0.11 - 0.06 to 0.32: held at 0, so its darkest corner stays
# black instead of wrapping round to white, and at most a third of the colour, so the
# panel's secondary texts over the movie keep their contrast.
set(shade "max(0,0.15+0.11*sin(2*PI*(${WAVES}*X/W-T/4))*cos(PI*(Y/H-0.5))+0.06*sin(2*PI*(Y/H+T/4)))")
execute_process(
  COMMAND ${FFMPEG} -hide_banner -loglevel error -y -f lavfi
    -i "color=c=black:s=340x200:r=10:d=4,format=rgb24,geq=r='${r}*${shade}':g='${g}*${shade}':b='${b}*${shade}',format=yuv420p"
    -c:v libtheora -q:v 7 -an -map_metadata -1 -fflags +bitexact -flags +bitexact ${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ffmpeg could not make ${OUT}")
endif()
