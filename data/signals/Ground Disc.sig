credit Starter library of Vireon
name Ground Disc
description Position-light ground signal for shunting moves; its lamp script lights the lamps
metric
set shunt
clear stop
clear distant
fill -12 -6 0 12 -6 0 12 -6 30 -12 -6 30 "signal head.bmp" 255 255 255 @ 0 1 1 1 1 0 0 0
lamp
# Red at danger, white when cleared for a shunting move.
ID 1
fill -9 -8 12 -3 -8 12 -3 -8 18 -9 -8 18
{
#Colour(255,0,0);
if(#H)
#Colour(255,255,255);
}
lamp
ID 2
fill 3 -8 20 9 -8 20 9 -8 26 3 -8 26
{
#Colour(0,0,0);
if(#H)
#Colour(255,255,255);
}
[end]
