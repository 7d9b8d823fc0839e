// The module's calls into the page (linked with --js-library).
mergeInto(LibraryManager.library, {
  // Reads url with the browser's fetch, on the page's thread; answers through
  // pz_fetch_done(id, status, data, size, why), with data and why malloc'ed (or 0).
  // ($dynCall rides along: SDL's audio calls back through it, which this emscripten
  // leaves out unless something asks for it.)
  pz_fetch_start__deps: ['$dynCall'],
  pz_fetch_start__proxy: 'sync',
  pz_fetch_start__sig: 'viiii',
  pz_fetch_start: function (id, urlPtr, limit, timeoutMs) {
    var url = UTF8ToString(urlPtr);
    var done = function (status, bytes, why) {
      var p = 0, w = 0;
      if (bytes && bytes.length) { p = _malloc(bytes.length); HEAPU8.set(bytes, p); }
      if (why) { var n = lengthBytesUTF8(why) + 1; w = _malloc(n); stringToUTF8(why, w, n); }
      Module['_pz_fetch_done'](id, status, p, bytes ? bytes.length : 0, w);
    };
    var abort = new AbortController();
    var timer = setTimeout(function () { abort.abort(); }, timeoutMs);
    fetch(url, {signal: abort.signal, cache: 'no-cache'}).then(function (response) {
      return response.arrayBuffer().then(function (buffer) {
        clearTimeout(timer);
        if (buffer.byteLength > limit) done(0, null, 'the answer is larger than ' + limit + ' bytes');
        else done(response.status, new Uint8Array(buffer), response.ok ? '' : 'HTTP status ' + response.status);
      });
    }).catch(function (error) {
      clearTimeout(timer);
      done(0, null, abort.signal.aborted ? 'no answer within ' + timeoutMs + ' ms' : String((error && error.message) || error));
    });
  },
});
