// The page's side of the game, run before the module starts: the command line from the page's
// address, the save folder kept in the browser's IndexedDB, and window.fivefold, the automation
// interface for scripts and tests. (SDL resumes the sound at the first touch, click or key.)
//
//   index.html?autoplay        the autoplay agent plays (as --autoplay)
//   index.html?control         frames run only when fivefold.control runs them (as --control)
//   index.html?seed=N&dev      any other option by its long name, with or without a value
'use strict';

// Where the game keeps its save on this system (HOME is /home/web_user in the browser).
var FIVEFOLD_SAVE_DIR = '/home/web_user/.local/share/fivefold';

Module.arguments = Module.arguments || (function () {
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, name) {
    if (!/^[a-z][a-z-]*$/.test(name)) return;  // only option names reach the command line
    args.push('--' + name);
    if (value !== '') args.push(value);
  });
  return args;
})();

Module.preRun = Module.preRun || [];
// The user's settings file (the ad network's key, for one) is the page's settings.json, when the
// site has one beside index.html; without it the game runs as it does with no settings file.
Module.preRun.push(function () {
  var folder = '/home/web_user/.config/fivefold';
  addRunDependency('fivefold-settings');
  fetch('settings.json', {cache: 'no-store'})
    .then(function (response) { return response.ok ? response.text() : null; })
    .catch(function () { return null; })
    .then(function (text) {
      if (text !== null) {
        FS.mkdirTree(folder);
        FS.writeFile(folder + '/settings.json', text);
      }
      removeRunDependency('fivefold-settings');
    });
});
Module.preRun.push(function () {
  FS.mkdirTree(FIVEFOLD_SAVE_DIR);
  FS.mount(IDBFS, {}, FIVEFOLD_SAVE_DIR);
  addRunDependency('fivefold-save');
  FS.syncfs(true, function (error) {
    if (error) console.error('fivefold: cannot read the saved game from the browser\'s storage:', error);
    removeRunDependency('fivefold-save');
  });
});

// Copies the save folder to IndexedDB when a file in it changed since the last copy; one copy
// at a time, a change during a copy makes another after it. The promise resolves once what the
// folder held at the call is in IndexedDB.
(function () {
  var copied = '', copying = null, again = false;
  function stamp() {
    var parts = [];
    FS.readdir(FIVEFOLD_SAVE_DIR).forEach(function (name) {
      if (name === '.' || name === '..') return;
      var s = FS.stat(FIVEFOLD_SAVE_DIR + '/' + name);
      parts.push(name + ':' + s.size + ':' + s.mtime.getTime());
    });
    return parts.join('|');
  }
  Module.fivefoldPersist = function () {
    if (copying) { again = true; return copying; }
    var now = stamp();
    if (now === copied) return Promise.resolve();
    copying = new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        if (error) console.error('fivefold: cannot keep the saved game in the browser\'s storage:', error);
        else copied = now;
        copying = null;
        if (!again) return resolve();
        again = false;
        Module.fivefoldPersist().then(resolve);
      });
    });
    return copying;
  };
})();

// A hidden tab gets no animation frames, so the game stands still; its sound would play on
// (the game's own pause comes with its next frame), so the page holds the audio until it is back.
document.addEventListener('visibilitychange', function () {
  var hidden = document.visibilityState === 'hidden';
  var audio = Module.SDL2 && Module.SDL2.audioContext;
  if (audio) hidden ? audio.suspend() : audio.resume();
  if (hidden && Module.fivefoldPersist) Module.fivefoldPersist();
});

// fivefold.control(line): one automation command as a JSON line, its JSON answer as a string,
// the same as a line of --control. fivefold.ready resolves once the game runs (main has handed
// its loop to the browser).
window.fivefold = {
  ready: new Promise(function (resolve) {
    Module.postRun = Module.postRun || [];
    Module.postRun.push(function () { resolve(); });
  }),
  control: function (line) {
    return Module.ccall('fivefold_control', 'string', ['string'], [String(line)]);
  },
  // A promise that resolves once the save folder as it is now is in the browser's storage.
  persist: function () { return Module.fivefoldPersist(); },
  saveFolder: FIVEFOLD_SAVE_DIR,
};
