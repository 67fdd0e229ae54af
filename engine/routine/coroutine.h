// The coroutine library's types under one name. The desktop's standard library has them in
// <coroutine>; the browser toolchain's has them only in <experimental/coroutine>, which its
// compiler accepts for the same language feature.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace ff::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace ff::coro
#else
#include <experimental/coroutine>
namespace ff::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ff::coro
#endif
