#pragma once
// A memory context and sub-pool for the graph engine's objects; the whole
// sub-pool goes at the end of each test, as a graph's does.

#include <gtest/gtest.h>

#include "engine/api/engine_registration.h"
#include "graph/graph.h"
#include "graph/graph_module.h"
#include "graph/graph_object.h"
#include "runtime/memory/mem_context.h"

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = memContextCreate(0);
        ASSERT_NE(context_, nullptr);
        subPool_ = memSubPoolCreate(context_);
        ASSERT_NE(subPool_, nullptr);
    }
    void TearDown() override
    {
        memSubPoolDestroy(context_, subPool_);
        memContextDestroy(context_);
    }

    BGRPlace place() const { return {context_, subPool_}; }
    template <class T, class... Args>
    T* make(Args&&... args)
    {
        return bgrNewIn<T>(place(), std::forward<Args>(args)...);
    }

    MemContext* context_ = nullptr;
    MemSubPool* subPool_ = nullptr;
};

// A graph of its own sub-pool, with the module started on the resources of
// every module and the engine registered for its hidden report.
class OneGraph : public GraphFixture {
protected:
    void SetUp() override
    {
        GraphFixture::SetUp();
        rfRegisterDefinitionClasses();
        bgrInit(nullptr);
        graph_ = bgrNewGraph(context_);
        ASSERT_NE(graph_, nullptr);
    }
    void TearDown() override
    {
        bgrDestroyGraph(graph_);
        GraphFixture::TearDown();
    }

    BGRGraph* graph_ = nullptr;
};
