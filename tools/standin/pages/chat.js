// The stand-in's chat pages: the client hands each room message to run(text) as JSON text and
// the page shows it as one chat line. Names are links whose menu asks the client, through a
// prompt, to act on that user. Peer texts are only ever set as text, never as markup.
"use strict";

var MOST_LINES = 200;
var appVersion = "";

function imageHost() {
  return location.protocol + "//" + location.host + "/img/";
}

// Asks the client to act on a user: "lumora:'<method>'?args=<JSON>", the JSON without raw
// single quotes so that the method stays the text between the first and last quote.
function ask(method, user) {
  var args = JSON.stringify(user).replace(/'/g, "\\u0027");
  prompt("lumora:'" + method + "'?args=" + encodeURIComponent(args));
}

var ACTIONS = [
  ["goInfo", "资料"], ["chatWith", "对TA说"], ["sendGift", "送礼"], ["banChat", "禁言"], ["kickOut", "踢出"]
];

function userLink(userId, name, richLevel) {
  var link = document.createElement("a");
  link.className = "user";
  link.textContent = name || "游客";
  link.href = "#";
  link.onclick = function (event) {
    event.preventDefault();
    showMenu(link, { userId: String(userId || ""), userName: String(name || ""), richLevel: String(richLevel || "0") });
  };
  return link;
}

function showMenu(anchor, user) {
  var old = document.getElementById("menu");
  if (old) old.remove();
  var menu = document.createElement("div");
  menu.id = "menu";
  ACTIONS.forEach(function (action) {
    var item = document.createElement("a");
    item.href = "#";
    item.className = "action";
    item.dataset.method = action[0];
    item.textContent = action[1];
    item.onclick = function (event) {
      event.preventDefault();
      menu.remove();
      ask(action[0], user);
    };
    menu.appendChild(item);
  });
  anchor.parentNode.appendChild(menu);
}

function text(value) {
  return value === undefined || value === null ? "" : String(value);
}

// The parts of a message's line: texts and nodes, or nothing for messages not shown.
function describe(message) {
  var c = message.content && typeof message.content === "object" ? message.content : {};
  switch (Number(message.cmd)) {
  case 501: {
    var parts = [userLink(c.senderid, c.sendername, c.senderrichlevel)];
    if (c.receiverid && c.receiverid !== "0")
      parts.push(" 对 ", userLink(c.receiverid, c.receivername, c.receiverrichlevel));
    parts.push(Number(c.issecrect) ? " 悄悄说：" : " 说：", text(c.chatmsg));
    return parts;
  }
  case 601: {
    var picture = document.createElement("img");
    picture.className = "gift";
    picture.src = imageHost() + text(c.giftimg);
    return [userLink(c.senderid, c.sendername), " 送给 " + text(c.receivername) + " " + text(c.giftname) + " ",
            picture, " ×" + text(c.num)];
  }
  case 602:
    return [text(c.sendername) + " 送给 " + text(c.receivername) + " " + text(c.num) + " 个" + text(c.giftname)];
  case 100: {
    var data = c.data && typeof c.data === "object" ? c.data : {};
    return Number(c.actionId) === 2 ? ["【广播】", userLink(data.userId, data.nickName), "：" + text(data.content)] : null;
  }
  case 401:
    return [userLink(c.senderid, c.sendername), " 送给主播一颗星星"];
  case 603:
    return ["【飞屏】", userLink(c.userid, c.sendername), "：" + text(c.content)];
  case 606:
    return [userLink(c.robuserid, c.nickname), " 抢到了 " + text(c.seatid) + " 号座位"];
  case 611:
    return ["【中奖】" + text(c.nickname || c.content)];
  case 613:
    return ["主播得到了 " + text(c.totalVotes) + " 票"];
  case 702:
    return ["主播同意了" + text(c.nickname) + "点的歌：" + text(c.songname)];
  case 801:
    return [text(c.nickname || c.userid) + " 被踢出了房间"];
  default:
    return null;
  }
}

function run(jsonText) {
  var message;
  try {
    message = typeof jsonText === "string" ? JSON.parse(jsonText) : jsonText;
  } catch (e) {
    return;
  }
  if (!message || typeof message !== "object")
    return;
  if (String(message.cmd) === "10000") {
    appVersion = text(message.appVersion);
    return;
  }
  var parts = describe(message);
  if (!parts)
    return;
  var line = document.createElement("div");
  line.className = "line cmd" + text(message.cmd);
  parts.forEach(function (part) {
    line.appendChild(typeof part === "string" ? document.createTextNode(part) : part);
  });
  var lines = document.getElementById("lines");
  lines.appendChild(line);
  while (lines.childNodes.length > MOST_LINES)
    lines.removeChild(lines.firstChild);
  scrollToEndOnNextFrame();
}

// Scrolling lays the page out: lines that come within one frame scroll it once, before it paints.
var scrollPending = false;
function scrollToEndOnNextFrame() {
  if (scrollPending)
    return;
  scrollPending = true;
  requestAnimationFrame(function () {
    scrollPending = false;
    window.scrollTo(0, document.body.scrollHeight);
  });
}
