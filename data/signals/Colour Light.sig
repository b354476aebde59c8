credit Starter library of Vireon
name Colour Light
description Three-aspect stop head over a two-aspect head on a steel post
metric
set stop
fill -8 -8 0 8 -8 0 8 -8 460 -8 -8 460 "signal post.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
fill -8 8 0 -8 -8 0 -8 -8 460 -8 8 460 "signal post.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
fill -20 -10 320 20 -10 320 20 -10 430 -20 -10 430 "signal head.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
fill -20 -10 190 20 -10 190 20 -10 270 -20 -10 270 "signal head.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
lamp
# Three-aspect head: red at danger, yellow at caution, green when clear.
ID 1
fill -8 -12 402 8 -12 402 8 -12 418 -8 -12 418
state S 255 0 0
state . 0 0 0
lamp
ID 2
fill -8 -12 367 8 -12 367 8 -12 383 -8 -12 383
state S 0 0 0
state C 255 200 0
state . 0 0 0
lamp
ID 3
fill -8 -12 332 8 -12 332 8 -12 348 -8 -12 348
state S 0 0 0
state C 0 0 0
state . 0 255 0
lamp
# Two-aspect head: red at danger, green otherwise.
ID 4
fill -8 -12 247 8 -12 247 8 -12 263 -8 -12 263
state S 255 0 0
state . 0 0 0
lamp
ID 5
fill -8 -12 197 8 -12 197 8 -12 213 -8 -12 213
state S 0 0 0
state . 0 255 0
[end]
