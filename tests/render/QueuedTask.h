#pragma once

#include "render/Device.h"
#include "render/GeometryTask.h"
#include "render/RenderObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

// A new object of the device whose sleeper task copies `model` (a
// triangle-list object in format 0x112) `copies` times along a straight
// track, with both vertex buffers locked as a link build leaves them.
inline xObject* NewObjectWithTask(xDirectX& directX, xObject* model, int copies)
{
    const int templateVertices = model->GetVertexCount();
    xObject* object = directX.NewObject();
    EXPECT_EQ(object->CreateVertexBuffer(copies * templateVertices, 32, 0x112), 0);
    void* own = nullptr;
    void* source = nullptr;
    EXPECT_EQ(object->LockBuffer(own, -1), 0);
    EXPECT_EQ(model->LockBuffer(source, -1), 0);
    auto task = std::make_unique<GeometryTask>();
    task->kind = GeometryKind::Sleepers;
    for (int i = 0; i < 4; ++i)
        task->curve.y[i] = 10.0f * i;
    task->count = copies;
    task->secondCount = templateVertices;
    task->capacity = copies * templateVertices;
    task->outputs[0] = static_cast<std::uint8_t*>(own);
    task->outputs[1] = static_cast<std::uint8_t*>(source);
    task->templateObject = model;
    task->templateFormat = model->GetFVF();
    task->templatePrimitiveType = model->GetPrimitiveType();
    object->QueueTask(std::move(task));
    return object;
}

// Polls `done` until it holds or a generous deadline passes.
template <typename Condition> bool WaitUntil(Condition done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
