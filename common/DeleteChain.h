#pragma once

#include <utility>

// Deletes the elements that follow through `next` from `first` on, and leaves
// `first` empty. Elements of a singly linked chain free the rest of it in their
// destructors; this takes them one at a time instead of by recursion through
// each destructor, so that a chain of any length a file holds cannot exhaust
// the stack. Every element is cut from the chain before it is deleted.
template <typename T> void DeleteChain(T*& first, T* T::*next)
{
    T* rest = std::exchange(first, nullptr);
    while (rest)
    {
        T* following = std::exchange(rest->*next, nullptr);
        delete rest;
        rest = following;
    }
}
