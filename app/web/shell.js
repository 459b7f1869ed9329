// Runs in the game's module before main: the canvas, where the game finds its data, its culture,
// and the player's storage, which the browser keeps in IndexedDB. The page (index.html) chooses the
// game's arguments.
Module.canvas = document.getElementById('canvas');
Module.preRun = Module.preRun || [];

// Every tab of the game shares one IndexedDB, where a later copy of the folder replaces an earlier
// one whole: two writers lose each other's progress. The first tab holds a Web Lock for as long as it
// lives; a tab that finds it held reads what is kept, writes nothing, and the game says so (the
// store sees the file as another copy's, see engine/prefs/store_owner_web.cpp).
// fn(true) when this tab may write; fn(false) when another tab does.
function parvelloClaimStore(fn) {
  var locks;
  try {
    locks = navigator.locks;
  } catch (e) {
    locks = null;
  }
  if (!locks || !locks.request) {
    fn(true);
    return;
  }
  locks.request('parvello-store', { ifAvailable: true }, function (lock) {
    fn(!!lock);
    // Never settles: held until the tab closes or leaves the page.
    return lock ? new Promise(function () {}) : undefined;
  }).catch(function () {
    fn(true);
  });
}

// What another tab keeps, copied into this tab's memory: IndexedDB is read through a mount of the
// folder (its database is named for the mount point), which is taken away again, so no copy of the
// folder ever goes back.
function parvelloReadKeptStore(done) {
  var folder = '/persist';
  FS.mount(IDBFS, {}, folder);
  FS.syncfs(true, function (err) {
    var files = [];
    var read = function (path) {
      FS.readdir(path).forEach(function (name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        var dir = FS.isDir(FS.stat(child).mode);
        files.push({ path: child, dir: dir, bytes: dir ? null : FS.readFile(child) });
        if (dir) read(child);
      });
    };
    if (!err) read(folder);
    FS.unmount(folder);
    files.forEach(function (f) {
      if (f.dir) FS.mkdir(f.path);
      else FS.writeFile(f.path, f.bytes);
    });
    done();
  });
}

Module.preRun.push(function () {
  ENV.PARVELLO_DATA = '/data';
  ENV.XDG_DATA_HOME = '/persist';
  // The culture the game writes numbers and dates in: the page's own locale, as Intl reports it.
  try {
    ENV.LANG = Intl.DateTimeFormat().resolvedOptions().locale;
  } catch (e) {
    ENV.LANG = navigator.language || 'C';
  }
  FS.mkdir('/persist');
  // Without IndexedDB (some private modes, sandboxed frames) the folder stays in memory.
  var available;
  try {
    available = !!window.indexedDB;
  } catch (e) {
    available = false;
  }
  if (!available) {
    Module.parvelloStorageRefused = 'no IndexedDB';
    return;
  }
  // The game starts once what the browser kept is back in place (or known to be refused).
  addRunDependency('parvello-storage');
  var ready = function () { removeRunDependency('parvello-storage'); };
  parvelloClaimStore(function (writer) {
    if (!writer) {
      Module.parvelloStoreHeldElsewhere = true;
      parvelloReadKeptStore(ready);
      return;
    }
    try {
      FS.mount(IDBFS, {}, '/persist');
    } catch (e) {
      Module.parvelloStorageRefused = String(e);
      ready();
      return;
    }
    FS.syncfs(true, function (err) {
      if (err) Module.parvelloStorageRefused = String(err && err.message || err);
      ready();
    });
  });
});
