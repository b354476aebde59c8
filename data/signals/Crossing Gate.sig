credit Starter library of Vireon
name CrossingGate
description Level crossing barrier for the left-hand side of the road: a post at the kerb and a red and white boom across the lane
metric
set stop
clear distant
fill -360 -10 0 -340 -10 0 -340 -10 110 -360 -10 110 "signal post.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
fill -360 10 0 -360 -10 0 -360 -10 110 -360 10 110 "signal post.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
fill -340 -10 0 -340 10 0 -340 10 110 -340 -10 110 "signal post.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
arm -350 0 100 z
# The boom lies across the lane when down; its crossing raises it. It has
# a face on each side, so that it shows from both ways along the road.
ID 1
fill 0 -12 -6 150 -12 -6 150 -12 6 0 -12 6 230 30 30
fill 150 -12 -6 300 -12 -6 300 -12 6 150 -12 6 240 240 240
fill 300 -12 -6 450 -12 -6 450 -12 6 300 -12 6 230 30 30
fill 450 -12 -6 600 -12 -6 600 -12 6 450 -12 6 240 240 240
fill 0 12 -6 150 12 -6 150 12 6 0 12 6 230 30 30
fill 150 12 -6 300 12 -6 300 12 6 150 12 6 240 240 240
fill 300 12 -6 450 12 -6 450 12 6 300 12 6 230 30 30
fill 450 12 -6 600 12 -6 600 12 6 450 12 6 240 240 240
state S 0 0 0
state . -90 0 0
[end]
