# A client that offers UTF-8 gets it: positions count bytes, so 'Q' is at
# character 16, and edits are taken in bytes.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-16","utf-8"]}}}}
<-- {"jsonrpc":"2.0","id":1,"result":{"capabilities":{"positionEncoding":"utf-8","*":"*"},"*":"*"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,
     "text":"<!-- \ud83d\ude00\u00e9 --><Q/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":0,"character":16},"end":{"line":0,"character":17}},"*":"*"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[
     {"range":{"start":{"line":0,"character":5},"end":{"line":0,"character":11}},"text":"\u00e9"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":2,"diagnostics":[
     {"range":{"start":{"line":0,"character":12},"end":{"line":0,"character":13}},"*":"*"}]}}
--> {"jsonrpc":"2.0","id":2,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":2,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
