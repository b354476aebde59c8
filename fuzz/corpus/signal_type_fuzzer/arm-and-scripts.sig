name Arm
metric
component
set junction2
clear cab
<script>
 a = 1;
</script>
includescript "../x.txt"
skin "arm.bmp"
include 0 0 10 !Head
arm 10 20 30 z
ID 2 skin "arm.bmp"
hang 0 0 0 1 0 0 1 0 1 0 0 1
state J2.P -45 0 0 !flash
{if (#C2) {#Arm(45);}}
millimetric
lamp ID 3 {}x}
[end]
name Renamed
