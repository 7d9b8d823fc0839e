// The page's side of the game's module (only on the page, not in its worker threads):
// the launcher's options from the query string, the data folder kept in the browser's
// storage (IndexedDB), read in before the game starts and written out after every
// durable write of the game's store, and the sound let out at the first touch.
// SDL's audio calls this (newer emscripten releases provide it): the context starts when
// the page is first touched.
var autoResumeAudioContext = function (ctx) {
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () { if (ctx.state !== 'running') ctx.resume(); },
                              {capture: true, passive: true});
  });
};

if (typeof document !== 'undefined') {
  // ?level=3&autoplay=1&frames=600&summary=1&seed=2 -> --level 3 --autoplay --frames 600 ...
  // "fixed=1" gives every frame the same length (the tests' and autoplay's runs);
  // "hold=N" holds the run after frame N until the test lets it go on.
  Module['arguments'] = Module['arguments'] || (function () {
    var switches = {autoplay: 1, summary: 1, daily: 1, 'dev-build': 1, help: 1};
    var args = [], remote = false;
    new URLSearchParams(location.search).forEach(function (value, key) {
      key = key.replace(/_/g, '-');
      var on = value !== '0' && value !== 'false';
      if (key === 'fixed') { if (on) args.push('--fixed-clock'); }
      else if (key === 'hold') { Module.pzHoldAt = Number(value); }  // a test's first stop
      else if (switches[key]) { if (on) args.push('--' + key); }
      else { args.push('--' + key, value); remote = remote || key === 'remote-config'; }
    });
    // The remote values from the page's own origin, beside the page.
    if (!remote) args.push('--remote-config', new URL('remote_config.json', location.href).href);
    return args;
  })();

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('pz-storage');
    FS.syncfs(true, function (err) {
      // A browser that keeps nothing (a private window's refusal): the run goes on in memory.
      if (err) console.warn('pizzasling: stored progress cannot be read: ' + err);
      // A test's files for the data folder (window.pzSeedFiles, name -> text), where absent.
      var seeds = window.pzSeedFiles || {};
      Object.keys(seeds).forEach(function (name) {
        if (!FS.analyzePath('/data/' + name).exists) FS.writeFile('/data/' + name, seeds[name]);
      });
      removeRunDependency('pz-storage');
    });
  });

  // One copy at a time; writes during a copy make one more copy after it. A copy fails
  // when a file it listed is gone before it reads it (a temporary file renamed meanwhile):
  // it is made again shortly; only a store that keeps failing is reported.
  var syncing = false, again = false, failures = 0;
  Module.pzSyncs = 0;
  Module.pzSyncPending = function () { return syncing || again; };
  Module.pzSyncStorage = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) {
        if (++failures === 5) console.warn('pizzasling: progress cannot be saved in the browser: ' + err);
        again = true;
        setTimeout(function () { if (again && !syncing) { again = false; Module.pzSyncStorage(); } }, 20 * Math.min(failures, 50));
        return;
      }
      failures = 0;
      Module.pzSyncs++;
      if (again) { again = false; Module.pzSyncStorage(); }
    });
  };
}
