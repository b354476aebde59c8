#pragma once

// What the cab's AWS indicator shows: dark, the yellow and black warning
// face, or the clear face (black with a yellow ring).
enum class AwsShown
{
    Dark,
    Caution,
    Clear,
};
